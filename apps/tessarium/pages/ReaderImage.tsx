import { useReaderImage } from "../app/readerImageCache";

// Shown only once it has loaded; a failed or browser-side image shows nothing.
export function ReaderImage({
  path,
  vaultPath,
  alt,
  className,
}: {
  path: string;
  vaultPath: string;
  alt: string;
  className?: string;
}) {
  const image = useReaderImage(vaultPath, path);
  if (image.status !== "loaded") return null;
  return <img src={image.url} alt={alt} className={className} />;
}
