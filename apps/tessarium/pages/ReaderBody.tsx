import { useEffect, useRef, type MouseEvent } from "react";
import { openExternal } from "../app/readerBridge";
import { readerImageCache } from "../app/readerImageCache";
import { isDesktopApp } from "../../suite/web/ui/platform";

const assetPrefix = "/assets/";

// The body HTML was sanitised when the site was built; here it only gets its images and its link clicks.
export function ReaderBody({
  html,
  vaultPath,
  navigate,
}: {
  html: string;
  vaultPath: string;
  navigate(route: string): void;
}) {
  const container = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const root = container.current;
    if (!root || !isDesktopApp()) return;
    let current = true;
    for (const image of Array.from(root.querySelectorAll("img"))) {
      const src = image.getAttribute("src") ?? "";
      if (!src.startsWith(assetPrefix)) continue;
      image.removeAttribute("src");
      let path = src.slice(assetPrefix.length);
      try {
        path = decodeURIComponent(path);
      } catch {
        // keep the path as written
      }
      readerImageCache(vaultPath, path).then(
        (url) => {
          if (current) image.src = url;
        },
        () => {
          if (current && !image.getAttribute("alt")) image.alt = path;
        },
      );
    }
    return () => {
      current = false;
    };
  }, [html, vaultPath]);

  const onClick = (event: MouseEvent<HTMLDivElement>) => {
    const link = (event.target as Element).closest("a");
    const href = link?.getAttribute("href");
    if (!href) return;
    if (href.startsWith("/")) {
      event.preventDefault();
      navigate(href);
    } else if (/^https?:/i.test(href)) {
      event.preventDefault();
      openExternal(href);
    }
  };

  return (
    <div
      ref={container}
      className="entry-body"
      onClick={onClick}
      dangerouslySetInnerHTML={{ __html: html }}
    />
  );
}
