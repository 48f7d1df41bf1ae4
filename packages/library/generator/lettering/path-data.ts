// Compact SVG path data: relative commands on a grid of hundredths, computed from the rounded absolute points so
// that rounding never accumulates along a path.

export type PathCommand =
  | { readonly op: "M" | "L"; readonly to: readonly [number, number] }
  | { readonly op: "Q"; readonly c: readonly [number, number]; readonly to: readonly [number, number] }
  | {
      readonly op: "C";
      readonly c1: readonly [number, number];
      readonly c2: readonly [number, number];
      readonly to: readonly [number, number];
    }
  | { readonly op: "Z" };

/** A number of hundredths as the shortest decimal: 150 -> "1.5", -5 -> "-.05". */
function hundredths(n: number): string {
  if (n === 0) return "0";
  const sign = n < 0 ? "-" : "";
  const abs = Math.abs(n);
  const whole = Math.floor(abs / 100);
  const frac = abs % 100;
  const fracText = frac === 0 ? "" : `.${String(frac).padStart(2, "0").replace(/0$/, "")}`;
  return `${sign}${whole === 0 && frac !== 0 ? "" : whole}${fracText}`;
}

export class PathWriter {
  private out = "";
  private lastOp = "";
  private lastNumber = "";
  private x = 0;
  private y = 0;
  private startX = 0;
  private startY = 0;

  private num(value: string): void {
    const needsSpace =
      this.lastNumber !== "" && !value.startsWith("-") && !(value.startsWith(".") && this.lastNumber.includes("."));
    this.out += (needsSpace ? " " : "") + value;
    this.lastNumber = value;
  }

  private op(letter: string): void {
    // A repeated command may drop its letter, except a move (a repeated "m" means line-to).
    if (letter !== this.lastOp || letter === "m" || letter === "z") {
      this.out += letter;
      this.lastNumber = "";
    }
    this.lastOp = letter;
  }

  private point([px, py]: readonly [number, number]): [number, number] {
    const ax = Math.round(px * 100);
    const ay = Math.round(py * 100);
    this.num(hundredths(ax - this.x));
    this.num(hundredths(ay - this.y));
    return [ax, ay];
  }

  add(command: PathCommand): void {
    switch (command.op) {
      case "M": {
        this.op("m");
        [this.x, this.y] = this.point(command.to);
        [this.startX, this.startY] = [this.x, this.y];
        break;
      }
      case "L": {
        const ax = Math.round(command.to[0] * 100);
        const ay = Math.round(command.to[1] * 100);
        if (ax === this.x && ay === this.y) break;
        if (ay === this.y) {
          this.op("h");
          this.num(hundredths(ax - this.x));
        } else if (ax === this.x) {
          this.op("v");
          this.num(hundredths(ay - this.y));
        } else {
          this.op("l");
          this.point(command.to);
        }
        [this.x, this.y] = [ax, ay];
        break;
      }
      case "Q": {
        // Control and end points are all relative to the segment's start.
        this.op("q");
        this.point(command.c);
        [this.x, this.y] = this.point(command.to);
        break;
      }
      case "C": {
        this.op("c");
        this.point(command.c1);
        this.point(command.c2);
        [this.x, this.y] = this.point(command.to);
        break;
      }
      case "Z": {
        this.op("z");
        [this.x, this.y] = [this.startX, this.startY];
        break;
      }
      default: {
        const never: never = command;
        throw new Error(`unknown path command ${JSON.stringify(never)}`);
      }
    }
  }

  toString(): string {
    return this.out;
  }
}
