import { createContext, useCallback, useContext, useMemo, useRef, useState, type ReactNode } from "react";
import { AlertDialog, type AlertOptions } from "./AlertDialog";
import { ConfirmDialog, type ConfirmOptions } from "./ConfirmDialog";
import { InputDialog, useInputDialog } from "./InputDialog";

export interface AppDialogs {
  confirmDialog(message: string, options?: ConfirmOptions): Promise<boolean>;
  alertDialog(message: string, options?: AlertOptions): Promise<void>;
  promptDialog(title: string, placeholder?: string, defaultValue?: string): Promise<string | null>;
}

const DialogContext = createContext<AppDialogs | null>(null);

interface ConfirmRequest {
  message: string;
  options: ConfirmOptions;
  resolve(confirmed: boolean): void;
}

interface AlertRequest {
  message: string;
  options: AlertOptions;
  resolve(): void;
}

// One pending request per kind; a new one answers the unanswered one as declined.
function usePendingRequest<T extends { resolve: (...args: never[]) => void }>() {
  const [request, setRequest] = useState<T | null>(null);
  const ref = useRef<T | null>(null);
  const open = useCallback((next: T, settlePrevious: (previous: T) => void) => {
    if (ref.current) settlePrevious(ref.current);
    ref.current = next;
    setRequest(next);
  }, []);
  const take = useCallback((): T | null => {
    const pending = ref.current;
    ref.current = null;
    setRequest(null);
    return pending;
  }, []);
  return { request, open, take };
}

export function DialogProvider({ children }: { children: ReactNode }) {
  const confirm = usePendingRequest<ConfirmRequest>();
  const alert = usePendingRequest<AlertRequest>();
  const { inputDialog, promptUser } = useInputDialog();

  const api = useMemo<AppDialogs>(
    () => ({
      confirmDialog: (message, options = {}) =>
        new Promise<boolean>((resolve) => confirm.open({ message, options, resolve }, (previous) => previous.resolve(false))),
      alertDialog: (message, options = {}) =>
        new Promise<void>((resolve) => alert.open({ message, options, resolve }, (previous) => previous.resolve())),
      promptDialog: (title, placeholder, defaultValue) => promptUser(title, placeholder, defaultValue),
    }),
    [confirm.open, alert.open, promptUser],
  );

  return (
    <DialogContext.Provider value={api}>
      {children}
      {confirm.request && (
        <ConfirmDialog
          message={confirm.request.message}
          options={confirm.request.options}
          onAnswer={(confirmed) => confirm.take()?.resolve(confirmed)}
        />
      )}
      {alert.request && (
        <AlertDialog message={alert.request.message} options={alert.request.options} onClose={() => alert.take()?.resolve()} />
      )}
      <InputDialog {...inputDialog} />
    </DialogContext.Provider>
  );
}

// Outside a provider the page's own boxes answer; in the desktop host `confirm` returns a promise.
function fallbackDialogs(): AppDialogs {
  return {
    confirmDialog: async (message) => {
      console.warn("confirmDialog (fallback):", message);
      const answer = window.confirm(message) as boolean | Promise<boolean>;
      return Boolean(await answer);
    },
    alertDialog: async (message) => {
      console.warn("alertDialog (fallback):", message);
      window.alert(message);
    },
    promptDialog: async (title, _placeholder, defaultValue) => {
      console.warn("promptDialog (fallback):", title);
      return window.prompt(title, defaultValue ?? "");
    },
  };
}

export function useAppDialogs(): AppDialogs {
  const api = useContext(DialogContext);
  return useMemo(() => {
    if (api) return api;
    console.warn("useAppDialogs called outside DialogProvider - using fallback");
    return fallbackDialogs();
  }, [api]);
}
