import { validSettingValue } from "@quilmora/domain";
import type { SettingDef } from "@quilmora/domain";
import { useEffect, useId, useRef, useState } from "react";
import type { ReactNode } from "react";
import type { ControlIds } from "./switch-control";

/**
 * A text field that commits only when it loses the focus or on Enter, so that typing a word is one undo step.
 * Closing the dialog counts as leaving the field. An invalid text is never stored: the setting keeps its value
 * and the error stays under the field.
 */
export function TextControl({
  def,
  value,
  onChange,
  error,
  placeholder,
  note,
  labelId,
  descriptionId,
}: ControlIds & {
  def: SettingDef & { readonly kind: "text" };
  value: string;
  onChange: (next: string) => void;
  error: string;
  placeholder?: string;
  note?: ReactNode;
}) {
  const [pending, setPending] = useState(value);
  const [touched, setTouched] = useState(false);
  const [stored, setStored] = useState(value);
  const errorId = useId();

  // A reset or an undo from outside replaces what the field holds (adjusted while drawing, before the screen).
  if (stored !== value) {
    setStored(value);
    setPending(value);
    setTouched(false);
  }

  const valid = validSettingValue(def, pending);
  const showError = !valid && (touched || pending !== "");
  // A field removed while it holds the focus (Esc closes the dialog) gets no blur: what was typed is kept here.
  const unsaved = useRef<(() => void) | null>(null);
  const commit = () => {
    setTouched(true);
    unsaved.current = null;
    if (valid && pending !== value) onChange(pending);
  };
  useEffect(() => {
    unsaved.current = valid && pending !== value ? () => onChange(pending) : null;
  });
  useEffect(() => () => unsaved.current?.(), []);

  return (
    <div className="set-text">
      <input
        className="input set-text-input"
        type="text"
        value={pending}
        maxLength={def.maxLength}
        placeholder={placeholder}
        aria-labelledby={labelId}
        aria-describedby={[descriptionId, showError ? errorId : ""].filter(Boolean).join(" ")}
        aria-invalid={valid ? undefined : true}
        onChange={(event) => setPending(event.target.value)}
        onBlur={commit}
        onKeyDown={(event) => {
          if (event.key === "Enter") {
            event.preventDefault();
            commit();
          }
        }}
      />
      {showError ? (
        <p id={errorId} className="form-error" role="alert">
          {error}
        </p>
      ) : null}
      {note}
    </div>
  );
}
