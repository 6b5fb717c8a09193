// The displayable URL of a universe image, loaded through the shared image cache.
import { useEffect, useState } from "react";
import { getImageUrl } from "../../storage/imageLoader";
import type { VaultFile } from "../../../universe/vaultSnapshot";

export interface ImageUrlState {
  readonly url: string;
  readonly error: string;
  /** True until the current load has answered. */
  readonly loading: boolean;
}

interface ImageIndex {
  readonly rootPath: string;
  readonly files: readonly VaultFile[];
}

const idle: ImageUrlState = { url: "", error: "", loading: false };

export function useImageUrl(
  index: ImageIndex | null | undefined,
  path: string | null | undefined,
): ImageUrlState {
  const [state, setState] = useState<ImageUrlState>(idle);
  useEffect(() => {
    if (!index || !path) {
      setState(idle);
      return;
    }
    // An answer that arrives after the index or path changed is dropped.
    let current = true;
    setState({ url: "", error: "", loading: true });
    getImageUrl(index, path).then(
      (url) => {
        if (current) setState({ url: url ?? "", error: "", loading: false });
      },
      (error: unknown) => {
        if (current)
          setState({
            url: "",
            error: error instanceof Error ? error.message : String(error),
            loading: false,
          });
      },
    );
    return () => {
      current = false;
    };
  }, [index, path]);
  return state;
}
