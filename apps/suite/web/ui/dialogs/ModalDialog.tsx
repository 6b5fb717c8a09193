import {
  FloatingFocusManager,
  FloatingOverlay,
  FloatingPortal,
  useDismiss,
  useFloating,
  useInteractions,
  useRole,
} from "@floating-ui/react";
import { useId, type ReactNode, type RefObject } from "react";

interface ModalDialogProps {
  title: string;
  role?: "dialog" | "alertdialog";
  className?: string;
  // The element that takes focus when the dialog opens; else the first tabbable one.
  initialFocus?: RefObject<HTMLElement | null>;
  // Escape and a press on the overlay call this.
  onDismiss(): void;
  children: ReactNode;
}

// A modal frame: focus is kept inside while it is open and returned afterwards.
export function ModalDialog({ title, role = "dialog", className, initialFocus, onDismiss, children }: ModalDialogProps) {
  const titleId = useId();
  const { refs, context } = useFloating({
    open: true,
    onOpenChange: (open) => {
      if (!open) onDismiss();
    },
  });
  const dismiss = useDismiss(context, { outsidePressEvent: "mousedown" });
  const roleProps = useRole(context, { role });
  const { getFloatingProps } = useInteractions([dismiss, roleProps]);

  return (
    <FloatingPortal>
      <FloatingOverlay className="vorne-dialog-overlay" lockScroll>
        <FloatingFocusManager context={context} initialFocus={initialFocus ?? 0}>
          <div
            ref={refs.setFloating}
            className={["vorne-dialog", className].filter(Boolean).join(" ")}
            aria-labelledby={titleId}
            aria-modal="true"
            {...getFloatingProps()}
          >
            <h2 id={titleId} className="vorne-dialog-title">
              {title}
            </h2>
            {children}
          </div>
        </FloatingFocusManager>
      </FloatingOverlay>
    </FloatingPortal>
  );
}
