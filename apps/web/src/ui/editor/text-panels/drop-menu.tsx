import { useEffect, useRef, useState } from "react";
import type { IconType } from "../../kit/icons";
import { MenuList } from "../../menu/menu-list";
import type { ShownEntry } from "../../menu/menu-model";

export interface DropMenuProps {
  readonly icon: IconType;
  readonly label: string;
  readonly title?: string;
  readonly items: () => readonly ShownEntry[];
}

/** A button that opens a menu below it; a press outside closes it. */
export function DropMenu({ icon: Icon, label, title, items }: DropMenuProps) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!open) return;
    const down = (event: PointerEvent) => {
      if (!box.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("pointerdown", down, true);
    return () => document.removeEventListener("pointerdown", down, true);
  }, [open]);

  return (
    <div className="drop-menu" ref={box}>
      <button
        ref={button}
        type="button"
        className="btn insp-wide"
        title={title}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        <Icon aria-hidden="true" size={16} className="ic" />
        {label}
      </button>
      {open ? (
        <MenuList
          items={items()}
          label={label}
          focus="first"
          className="cm drop-menu-list"
          onClose={(restore) => {
            setOpen(false);
            if (restore) button.current?.focus();
          }}
        />
      ) : null}
    </div>
  );
}
