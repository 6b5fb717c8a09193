// Moved to the shared universe rules (the story editor and the reader write change sets too); kept so
// existing imports keep working.
export * from "../../universe/canonChangeSet";
