export interface RadioOption<T extends string> {
  readonly value: T;
  /** Already translated. */
  readonly label: string;
}

/** One choice among a few, as a group of radio buttons. */
export function RadioChoice<T extends string>(props: {
  readonly className: string;
  readonly legend?: string;
  readonly name: string;
  readonly value: T;
  readonly choices: readonly RadioOption<T>[];
  readonly onChange: (value: T) => void;
  readonly disabled?: boolean;
}) {
  return (
    <fieldset className={props.className} disabled={props.disabled}>
      {props.legend === undefined ? null : <legend>{props.legend}</legend>}
      {props.choices.map(({ value, label }) => (
        <label key={value} className="check">
          <input
            type="radio"
            name={props.name}
            value={value}
            checked={props.value === value}
            onChange={() => props.onChange(value)}
          />
          {label}
        </label>
      ))}
    </fieldset>
  );
}
