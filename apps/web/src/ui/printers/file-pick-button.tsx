import { useRef } from "react";

export interface FilePickButtonProps {
  readonly label: string;
  readonly onFiles: (files: readonly File[]) => void;
  readonly disabled?: boolean;
  readonly accept?: string;
  /** The input's own name for assistive technology, when the button's text alone is ambiguous. */
  readonly inputLabel?: string;
  readonly className?: string;
}

/** A button that opens the file chooser (several files at once), so the chooser is reachable from the keyboard. */
export function FilePickButton({
  label,
  onFiles,
  disabled = false,
  accept,
  inputLabel,
  className = "btn",
}: FilePickButtonProps) {
  const input = useRef<HTMLInputElement>(null);
  return (
    <>
      <button type="button" className={className} disabled={disabled} onClick={() => input.current?.click()}>
        {label}
      </button>
      <input
        ref={input}
        type="file"
        multiple
        hidden
        accept={accept}
        disabled={disabled}
        aria-label={inputLabel ?? label}
        onChange={(event) => {
          const files = [...(event.target.files ?? [])];
          event.target.value = "";
          if (files.length > 0) onFiles(files);
        }}
      />
    </>
  );
}
