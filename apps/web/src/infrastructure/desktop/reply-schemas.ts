import { z } from "zod";

/** A list in a shell reply: its text entries only, in order; empty when the list is absent or not a list. */
export const textList = z
  .array(z.unknown())
  .transform((entries) => entries.filter((entry) => typeof entry === "string"))
  .catch([]);
