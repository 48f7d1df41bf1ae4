import { z } from "zod";

/** A JSON object body; arrays, texts, null and a missing body are not. */
export const jsonObjectBody = z.record(z.string(), z.unknown());
