/** The mode bar's language choice: which locale beat nodes show and edit. */
import { localeDisplayName } from "../model/localisation";
import { usePopover } from "./usePopover";

export function CanvasLanguageMenu(props: {
  locale: string;
  primaryLocale: string;
  locales: readonly string[];
  localeNames?: Readonly<Record<string, string>>;
  onChange: (locale: string) => void;
}) {
  const popover = usePopover<HTMLDivElement>();
  const ordered = [
    props.primaryLocale,
    ...props.locales.filter((locale) => locale !== props.primaryLocale),
  ];
  return (
    <div className="canvas-locale-control" ref={popover.ref}>
      <button
        type="button"
        aria-label={`Canvas language: ${localeDisplayName(props.locale, props.localeNames)}`}
        title="Canvas language"
        aria-expanded={popover.open}
        onClick={() => popover.setOpen(!popover.open)}
      >
        {localeDisplayName(props.locale, props.localeNames)}
      </button>
      {popover.open && (
        <ul
          className="canvas-locale-menu"
          role="listbox"
          aria-label="Canvas language"
        >
          {ordered.map((locale) => (
            <li
              key={locale}
              role="option"
              aria-selected={locale === props.locale}
              tabIndex={0}
              onClick={() => {
                props.onChange(locale);
                popover.setOpen(false);
              }}
              onKeyDown={(event) => {
                if (event.key !== "Enter") return;
                props.onChange(locale);
                popover.setOpen(false);
              }}
            >
              {localeDisplayName(locale, props.localeNames)}
              {locale === props.primaryLocale ? " · Primary" : ""}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
