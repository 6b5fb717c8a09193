/** Every story edit operation in one import: each is pure and returns a `ProjectEditResult`. */
export * from "./editResult";
export * from "./editStructure";
export * from "./editDecisions";
export * from "./editDialogues";
export * from "./editScripts";
export * from "./editTransitions";
export * from "./editProjectData";
