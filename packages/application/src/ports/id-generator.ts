/** A new id on each call: 16 lower-case hexadecimal digits. */
export type IdGenerator = () => string;
