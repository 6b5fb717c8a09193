// The inspector's icons by lucide name: each property type has one, and picker rows name theirs.
import {
  Calendar,
  File,
  Folder,
  Globe,
  Hash,
  Image,
  Link2,
  List,
  Mail,
  Network,
  Phone,
  SquareCheckBig,
  Tags,
  TextAlignStart,
  Upload,
  type LucideIcon,
} from "lucide-react";
import type { PropertyType } from "../model/propertiesConfig";

const typeIcons: Readonly<Record<string, string>> = {
  text: "text-align-start",
  number: "hash",
  boolean: "square-check-big",
  date: "calendar",
  select: "list",
  multiselect: "tags",
  "entity-ref": "link-2",
  "entity-ref-list": "network",
  url: "globe",
  email: "mail",
  phone: "phone",
  file: "file",
  image: "image",
  group: "folder",
};

export function propertyTypeIcon(type: PropertyType | string): string {
  return typeIcons[type] ?? "text-align-start";
}

const components: Readonly<Record<string, LucideIcon>> = {
  "text-align-start": TextAlignStart,
  hash: Hash,
  "square-check-big": SquareCheckBig,
  calendar: Calendar,
  list: List,
  tags: Tags,
  "link-2": Link2,
  network: Network,
  globe: Globe,
  mail: Mail,
  phone: Phone,
  file: File,
  image: Image,
  folder: Folder,
  upload: Upload,
};

export function InspectorIcon({
  name,
  size = 14,
}: {
  name: string | undefined;
  size?: number;
}) {
  const Component = name ? components[name] : undefined;
  return Component ? <Component size={size} aria-hidden="true" /> : null;
}
