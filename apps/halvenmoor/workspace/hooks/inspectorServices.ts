// Schema writes from the inspector go through the root's services.
import type { PropertiesConfig } from "../../model/propertiesConfig";
import { worldbuildingConfig } from "../model/universeLifecycle";
import type { useUniverseServices } from "./useUniverseServices";

export type InspectorServices = ReturnType<typeof inspectorServicesOf>;

export function inspectorServicesOf(
  services: ReturnType<typeof useUniverseServices>,
) {
  return {
    onUpdatePropertiesConfig: (config: PropertiesConfig) =>
      services.savePropertiesConfig(config).then(
        () => true,
        () => false,
      ),
    onApplyPropertiesTemplate: () =>
      void services
        .initializeUniverseProperties(worldbuildingConfig())
        .catch(() => undefined),
    onConserveField: (key: string, value: unknown) =>
      void services.addUniverseField(key, value).catch(() => undefined),
  };
}
