// The folder snapshot as the back end's `index_vault` sends it (and as the browser folder reader builds it).

export interface VaultFile {
  readonly relativePath: string;
  readonly absolutePath: string;
  readonly content: string;
  readonly binary: boolean;
  readonly modifiedMs: number | null;
}

export interface VaultReadError {
  readonly relativePath: string;
  readonly message: string;
}

export interface VaultReadResult {
  readonly rootPath: string;
  readonly files: readonly VaultFile[];
  readonly directories: readonly string[];
  readonly errors: readonly VaultReadError[];
}
