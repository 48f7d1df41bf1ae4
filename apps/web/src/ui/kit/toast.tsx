import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";

const TOAST_MS = 3200;

/** A passing status line at the bottom centre; the timer starts again when the message changes. */
export function Toast({ message, onDone }: { message: string; onDone: () => void }) {
  const done = useRef(onDone);
  useEffect(() => {
    done.current = onDone;
  });
  useEffect(() => {
    const timer = setTimeout(() => done.current(), TOAST_MS);
    return () => clearTimeout(timer);
  }, [message]);
  return (
    <div className="toast" role="status" aria-live="polite">
      {message}
    </div>
  );
}

/** Showing a message replaces the one on show, which then stays its full time. */
export function useToast(): [ReactNode, (message: string) => void] {
  const [shown, setShown] = useState<{ message: string; serial: number } | null>(null);
  const show = useCallback((message: string) => setShown((last) => ({ message, serial: (last?.serial ?? 0) + 1 })), []);
  const element = shown ? <Toast key={shown.serial} message={shown.message} onDone={() => setShown(null)} /> : null;
  return [element, show];
}
