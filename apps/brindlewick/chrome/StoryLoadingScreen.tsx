// The start-up screen while a universe is read.
import { BrandLoadingScreen } from "../../suite/web/ui/BrandLoadingScreen";

export function StoryLoadingScreen({
  message = "Preparing your story flow…",
}: {
  message?: string;
}) {
  return (
    <BrandLoadingScreen
      element="main"
      app="brindlewick"
      title="Brindlewick"
      line="Story-flow authoring workspace"
      message={message}
      iconSize={72}
    />
  );
}
