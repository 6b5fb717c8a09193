// Catches rendering errors below it. React offers error boundaries only as class components.
// Whatever the error, a fallback with a way back is shown: an empty window would leave the user stranded.
import { Component, type ErrorInfo, type ReactNode } from "react";

interface ErrorBoundaryProps {
  children: ReactNode;
  /** What "Try again" should do besides re-rendering, e.g. return to the home screen. */
  onReset?(): void;
}

export class ErrorBoundary extends Component<
  ErrorBoundaryProps,
  { error: Error | null }
> {
  override state: { error: Error | null } = { error: null };

  static getDerivedStateFromError(error: unknown) {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  override componentDidCatch(error: Error, info: ErrorInfo) {
    console.error("Error caught by boundary:", error, info.componentStack);
  }

  override render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div className="error-boundary" role="alert">
        <h2>Something went wrong</h2>
        <p>{error.message}</p>
        <button
          type="button"
          className="vorne-button"
          onClick={() => {
            this.props.onReset?.();
            this.setState({ error: null });
          }}
        >
          Try again
        </button>
      </div>
    );
  }
}

export function LazyPanelFallback({ text = "Loading..." }: { text?: string }) {
  return <div className="lazy-panel-fallback">{text}</div>;
}
