import { useMemo, useState } from "react";
import { searchCandidates, searchReader } from "../model/readerSearch";
import type { ReaderSite } from "../model/readerSite";

export function ReaderSearch({
  site,
  navigate,
}: {
  site: ReaderSite;
  navigate(route: string): void;
}) {
  const [input, setInput] = useState("");
  const candidates = useMemo(() => searchCandidates(site), [site]);
  const results = useMemo(
    () => searchReader(candidates, input),
    [candidates, input],
  );
  const open = (route: string) => {
    setInput("");
    navigate(route);
  };
  return (
    <div className="search">
      <input
        type="search"
        autoComplete="off"
        placeholder="Search the Tessarium..."
        aria-label="Search the Tessarium"
        value={input}
        onChange={(event) => setInput(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter" && results.length > 0)
            open(results[0].route);
          else if (event.key === "Escape") setInput("");
        }}
      />
      {results.length > 0 && (
        <ul className="search-results">
          {results.map((result, index) => (
            <li key={`${result.route}:${index}`}>
              <button type="button" onClick={() => open(result.route)}>
                <strong>{result.name}</strong> <span>· {result.type}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
