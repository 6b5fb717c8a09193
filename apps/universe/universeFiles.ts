// The fixed places of a universe folder that more than one application reads or writes.

export const dataFolder = ".orvanel";
export const dataFolderPrefix = `${dataFolder}/`;
export const universeProfilePath = `${dataFolder}/universe.json`;
export const taxonomyPath = `${dataFolder}/taxonomy.yaml`;
export const propertiesConfigPath = `${dataFolder}/properties.json`;
export const templatesFolderPrefix = `${dataFolder}/templates/`;
export const themesFolder = `${dataFolder}/themes`;
export const imageAssetsFolder = `${dataFolder}/assets/image`;
export const changesFolder = `${dataFolder}/changes`;
export const versionControlSettingsPath = `${dataFolder}/version-control.json`;
export const notesAppearancePath = `${dataFolder}/.halvenmoor/settings.json`;
export const storyStorageFolder = `${dataFolder}/.brindlewick`;
export const readerSiteConfigPath = `${dataFolder}/.tessarium/settings.json`;
export const readerAppearancePath = `${dataFolder}/.tessarium/appearance.json`;
