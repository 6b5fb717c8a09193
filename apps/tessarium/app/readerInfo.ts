// Fixed texts of this build of the reader.
export const readerVersion = "0.2.0";
export const readerFeedbackVersion = "0.2.4";
export const aboutMessage = `Orvanel Tessarium ${readerVersion} - a readable edition of your universe.`;

// Build settings; empty when this build has none.
export const projectPageAddress =
  (import.meta.env.VITE_PROJECT_PAGE_URL as string | undefined) ?? "";
export const documentationAddress =
  (import.meta.env.VITE_DOCUMENTATION_URL as string | undefined) ?? "";
