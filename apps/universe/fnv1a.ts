/** 32-bit FNV-1a over UTF-16 code units, as eight lower-case hex digits. */
export function fnv1a32Hex(text: string): string {
  let hash = 2166136261;
  for (let index = 0; index < text.length; index += 1) {
    hash ^= text.charCodeAt(index);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash.toString(16).padStart(8, "0");
}
