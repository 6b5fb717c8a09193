import { createContext, useCallback, useContext, useEffect, useMemo, useReducer, type CSSProperties, type ReactNode } from "react";
import { AlertCircle, AlertTriangle, CheckCircle2, Info } from "lucide-react";
import { advanceToasts, emptyToastQueue, enqueueToast, toastDisplayMs, type ToastKind, type ToastQueue } from "./toastQueue";

interface ToastApi {
  showToast(message: string, kind?: ToastKind): void;
}

const ToastContext = createContext<ToastApi | null>(null);

type ToastAction = { type: "show"; message: string; kind: ToastKind } | { type: "expire" };

function reduceToasts(queue: ToastQueue, action: ToastAction): ToastQueue {
  return action.type === "show" ? enqueueToast(queue, action.message, action.kind) : advanceToasts(queue);
}

const toastIcons = { success: CheckCircle2, error: AlertCircle, warning: AlertTriangle, info: Info } as const;

export function ToastProvider({ children }: { children: ReactNode }) {
  const [queue, dispatch] = useReducer(reduceToasts, emptyToastQueue);
  const current = queue.current;

  useEffect(() => {
    if (!current) return;
    const timer = window.setTimeout(() => dispatch({ type: "expire" }), toastDisplayMs[current.kind]);
    return () => window.clearTimeout(timer);
  }, [current]);

  const showToast = useCallback((message: string, kind: ToastKind = "info") => {
    dispatch({ type: "show", message, kind });
  }, []);
  const api = useMemo(() => ({ showToast }), [showToast]);

  const Icon = current ? toastIcons[current.kind] : null;
  const containerStyle = current
    ? ({ "--toast-duration": `${toastDisplayMs[current.kind]}ms` } as CSSProperties)
    : undefined;

  return (
    <ToastContext.Provider value={api}>
      {children}
      <div className="toast-container" style={containerStyle}>
        {current && Icon && (
          <div key={current.id} className={`toast-message toast-${current.kind}`} role="status" aria-live="polite">
            <Icon size={16} aria-hidden="true" />
            <span>{current.message}</span>
          </div>
        )}
      </div>
    </ToastContext.Provider>
  );
}

export function useToast(): ToastApi {
  const api = useContext(ToastContext);
  if (!api) throw new Error("useToast must be used within a ToastProvider");
  return api;
}
