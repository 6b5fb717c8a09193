import { useAppDialogs } from "../../ui/dialogs/DialogProvider";
import { createUniverse, openUniverse, revealRecentUniverse, type HomeActionContext } from "./homeActions";
import { SuiteHome, type SuiteHomeProps } from "./SuiteHome";

type HomeLayerProps = Omit<SuiteHomeProps, "onOpenUniverse" | "onCreateUniverse" | "onRevealRecentUniverse"> & {
  actions: Omit<HomeActionContext, "prompt">;
};

// The home with its folder actions; inside a dialog provider, whose prompt names a new universe.
export function SuiteHomeLayer({ actions, ...props }: HomeLayerProps) {
  const { promptDialog } = useAppDialogs();
  const context: HomeActionContext = { ...actions, prompt: promptDialog };
  return (
    <div className="suite-home-layer">
      <SuiteHome
        {...props}
        onOpenUniverse={() => void openUniverse(context)}
        onCreateUniverse={() => void createUniverse(context)}
        onRevealRecentUniverse={(path) => void revealRecentUniverse(context, path)}
      />
    </div>
  );
}
