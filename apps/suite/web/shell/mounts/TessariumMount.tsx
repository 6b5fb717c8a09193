import { TessariumApp } from "../../../../tessarium/app/TessariumApp";
import type { SuiteChrome } from "../suiteChrome";

export function TessariumMount({ suiteChrome }: { suiteChrome: SuiteChrome }) {
  return <TessariumApp suiteChrome={suiteChrome} />;
}
