import { z } from "zod";
import { text } from "./schema-values";

/** The client's decoded review reply. */
export const reviewReplySchema = z.object({
  f: z.literal("quilmora-gop-y/1"),
  albumId: text(64),
  from: text(120).optional(),
  message: text(4000).optional(),
  items: z.array(z.object({ spreadId: text(64), ok: z.boolean(), note: text(4000) })).max(400),
});

export type ReviewReply = z.output<typeof reviewReplySchema>;
