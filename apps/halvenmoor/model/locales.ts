// Moved to the shared universe rules; kept so existing imports keep working.
export * from "../../universe/locales";
