// The front-matter utilities, each previewed before it is applied, and the property-path upgrade.
import {
  scanFrontmatterRepairs,
  scanMetadataNormalization,
  type FrontmatterRepairItem,
  type NormalizationItem,
} from "../../model/maintenanceScans";
import type { UniverseSettingsProps } from "../universeSettingsProps";
import { UpgradeCard } from "./UpgradeCard";
import { UtilityCard } from "./UtilityCard";

export function ToolsSection(props: UniverseSettingsProps) {
  const { index } = props;
  return (
    <section>
      <h3>Frontmatter utilities</h3>
      <p>
        Universe-wide tools to keep every note's YAML frontmatter valid,
        complete, and consistently ordered. Changes are previewed first and
        applied only to the files you choose.
      </p>
      {index.propertiesConfig && index.propertiesConfig.version !== "3.0" && (
        <UpgradeCard {...props} />
      )}
      <UtilityCard<FrontmatterRepairItem>
        {...props}
        title="Add missing frontmatter"
        text="Scans this universe for Markdown files without valid frontmatter, detects normal notes and folder notes, and previews the metadata it will add."
        scanLabel="Scan notes"
        emptyBefore="Run a scan to preview files that need frontmatter."
        emptyAfter="Run a scan to preview files that need frontmatter."
        scan={(files) =>
          scanFrontmatterRepairs({
            rootPath: index.rootPath,
            files,
            directories: index.directories,
            defaultType: "concept",
          })
        }
        describe={(item) =>
          `${item.reason.replace(/_/g, " ")} · ${item.kind} · ${item.type}${item.folder ? ` · folder: ${item.folder}` : ""}`
        }
      />
      <UtilityCard<NormalizationItem>
        {...props}
        title="Normalize properties"
        text="Checks every note against the universe schema: fills missing core and required fields with defaults and reorders frontmatter keys to the schema order. The note body is never touched."
        scanLabel="Scan properties"
        disabledTitle={
          index.propertiesConfig
            ? undefined
            : "This universe has no properties schema yet"
        }
        emptyBefore="Run a scan to preview notes whose properties drift from the schema."
        emptyAfter="Every note already matches the universe schema. ✓"
        scan={(files) =>
          index.propertiesConfig
            ? scanMetadataNormalization({
                files,
                propertiesConfig: index.propertiesConfig,
              })
            : []
        }
        describe={(item) =>
          [
            item.addedFields.length > 0
              ? `adds ${item.addedFields.length} field${item.addedFields.length === 1 ? "" : "s"}: ${item.addedFields.join(", ")}`
              : "",
            item.reordered ? "reorders keys" : "",
          ]
            .filter(Boolean)
            .join(" · ") + ` · ${item.type}`
        }
      />
    </section>
  );
}
