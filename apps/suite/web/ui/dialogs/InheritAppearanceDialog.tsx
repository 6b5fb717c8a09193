import { useCallback, useId, useRef, useState } from "react";
import { UniverseIcon, type UniverseIconProfile } from "../UniverseIcon";
import { ModalDialog } from "./ModalDialog";

export const FRESH_APPEARANCE = "__fresh__";

export interface AppearanceSourceOption {
  path: string;
  profile?: UniverseIconProfile | null;
}

export type AppearanceChoice = { type: "fresh" } | { type: "inherit"; path: string };

interface InheritAppearanceDialogProps {
  isOpen: boolean;
  options: readonly AppearanceSourceOption[];
  onConfirm(choice: AppearanceChoice): void;
  onCancel(): void;
}

export function appearanceOptionName(option: AppearanceSourceOption): string {
  const name = option.profile?.name?.trim();
  if (name) return name;
  const segments = option.path.replace(/^browser:/, "").split(/[/\\]/).filter(Boolean);
  return segments[segments.length - 1] ?? option.path;
}

export function InheritAppearanceDialog({ isOpen, options, onConfirm, onCancel }: InheritAppearanceDialogProps) {
  if (!isOpen) return null;
  return <OpenInheritAppearanceDialog options={options} onConfirm={onConfirm} onCancel={onCancel} />;
}

function OpenInheritAppearanceDialog({ options, onConfirm, onCancel }: Omit<InheritAppearanceDialogProps, "isOpen">) {
  const [choice, setChoice] = useState<string>(options[0]?.path ?? FRESH_APPEARANCE);
  const groupName = useId();
  const continueRef = useRef<HTMLButtonElement>(null);
  const confirm = () => onConfirm(choice === FRESH_APPEARANCE ? { type: "fresh" } : { type: "inherit", path: choice });

  return (
    <ModalDialog title="Start with a familiar style?" className="vorne-appearance-dialog" initialFocus={continueRef} onDismiss={onCancel}>
      <p className="vorne-dialog-message">
        Carry the theme, editor, explorer, graph, plugin and AI advisor settings from a recent universe, or start with the
        defaults.
      </p>
      <div role="radiogroup" aria-label="Start with a familiar style" className="vorne-appearance-choices">
        <label className="vorne-appearance-choice">
          <input
            type="radio"
            name={groupName}
            checked={choice === FRESH_APPEARANCE}
            onChange={() => setChoice(FRESH_APPEARANCE)}
          />
          <span>Start with default settings</span>
        </label>
        {options.map((option) => (
          <label key={option.path} className="vorne-appearance-choice">
            <input type="radio" name={groupName} checked={choice === option.path} onChange={() => setChoice(option.path)} />
            <UniverseIcon profile={option.profile} size={26} />
            <span>{appearanceOptionName(option)}</span>
          </label>
        ))}
      </div>
      <div className="vorne-dialog-actions">
        <button type="button" className="vorne-button" onClick={onCancel}>
          Cancel
        </button>
        <button ref={continueRef} type="button" className="vorne-button primary" onClick={confirm}>
          Continue
        </button>
      </div>
    </ModalDialog>
  );
}

interface AppearanceRequest {
  options: readonly AppearanceSourceOption[];
  resolve(choice: AppearanceChoice | null): void;
}

export function useInheritAppearanceDialog() {
  const [request, setRequest] = useState<AppearanceRequest | null>(null);
  const requestRef = useRef<AppearanceRequest | null>(null);

  const settle = useCallback((choice: AppearanceChoice | null) => {
    const pending = requestRef.current;
    requestRef.current = null;
    setRequest(null);
    pending?.resolve(choice);
  }, []);

  const chooseAppearanceSource = useCallback(
    (options: readonly AppearanceSourceOption[]) =>
      new Promise<AppearanceChoice | null>((resolve) => {
        requestRef.current?.resolve(null);
        const next = { options, resolve };
        requestRef.current = next;
        setRequest(next);
      }),
    [],
  );
  const closeInheritAppearanceDialog = useCallback(() => settle(null), [settle]);

  const inheritAppearanceDialog: InheritAppearanceDialogProps = {
    isOpen: request !== null,
    options: request?.options ?? [],
    onConfirm: (choice) => settle(choice),
    onCancel: closeInheritAppearanceDialog,
  };
  return { inheritAppearanceDialog, chooseAppearanceSource, closeInheritAppearanceDialog };
}
