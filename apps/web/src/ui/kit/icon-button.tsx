import type { ReactNode } from "react";
import { Link } from "react-router";
import type { IconType } from "./icons";
import { shortLabel } from "./short-label";

export type IconButtonSize = "sm" | "md" | "lg";

export interface IconButtonProps {
  readonly icon: IconType;
  /** Always required: the accessible name and the tooltip. */
  readonly label: string;
  /** The text under the icon in large-text mode; derived from the label when absent. */
  readonly short?: string;
  readonly onClick?: () => void;
  readonly active?: boolean;
  readonly disabled?: boolean;
  readonly primary?: boolean;
  readonly danger?: boolean;
  readonly size?: IconButtonSize;
  /** Text beside the icon, for main buttons. */
  readonly children?: ReactNode;
  /** Only for on/off switches. */
  readonly pressed?: boolean;
  readonly type?: "button" | "submit";
}

const ICON_PX: Readonly<Record<IconButtonSize, number>> = { sm: 16, md: 18, lg: 22 };

function classes(size: IconButtonSize, flags: Record<string, boolean | undefined>): string {
  return ["ib", `ib-${size}`, ...Object.entries(flags).flatMap(([name, on]) => (on ? [name] : []))].join(" ");
}

export function IconButton(props: IconButtonProps) {
  const { icon: Icon, label, size = "md", children, active } = props;
  return (
    <button
      type={props.type ?? "button"}
      className={classes(size, {
        on: active,
        "ib-primary": props.primary,
        "ib-danger": props.danger,
        "ib-text": children !== undefined,
      })}
      aria-label={children === undefined ? label : undefined}
      aria-pressed={props.pressed}
      data-tip={label}
      disabled={props.disabled}
      onClick={props.onClick}
    >
      <Icon aria-hidden="true" size={ICON_PX[size]} className={active ? "ic ic-filled" : "ic"} />
      {children ?? <span className="ib-short">{props.short ?? shortLabel(label)}</span>}
    </button>
  );
}

export interface IconLinkProps {
  readonly icon: IconType;
  readonly label: string;
  readonly to: string;
  readonly primary?: boolean;
  readonly children?: ReactNode;
  readonly short?: string;
  /** Anchor for the first-run guide. */
  readonly tour?: string;
}

export function IconLink({ icon: Icon, label, to, primary, children, short, tour }: IconLinkProps) {
  return (
    <Link
      to={to}
      className={classes("md", { "ib-primary": primary, "ib-text": true })}
      aria-label={children === undefined ? label : undefined}
      data-tip={label}
      data-tour={tour}
    >
      <Icon aria-hidden="true" size={ICON_PX.md} className="ic" />
      {children ?? <span className="ib-short">{short ?? shortLabel(label)}</span>}
    </Link>
  );
}

export interface IconSegmentOption<T extends string> {
  readonly value: T;
  readonly icon: IconType;
  readonly label: string;
}

export function IconSegment<T extends string>(props: {
  value: T;
  options: readonly IconSegmentOption<T>[];
  onChange: (value: T) => void;
  label: string;
}) {
  return (
    <div className="ib-segment" role="group" aria-label={props.label}>
      {props.options.map((option) => (
        <IconButton
          key={option.value}
          icon={option.icon}
          label={option.label}
          size="sm"
          active={option.value === props.value}
          pressed={option.value === props.value}
          onClick={() => props.onChange(option.value)}
        />
      ))}
    </div>
  );
}
