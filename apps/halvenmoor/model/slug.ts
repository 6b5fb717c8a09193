// Moved to the shared universe rules; kept so existing imports keep working.
export { toSlug } from "../../universe/slug";
