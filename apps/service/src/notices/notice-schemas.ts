import { NOTICE_MARK_READ_MAX } from "@quilmora/domain";
import { z } from "zod";

// Composed notices and replies are checked by the shared schemas of the domain, as the console checks them.
export { noticeComposeSchema, noticeReplySchema, type NoticeAudience } from "@quilmora/domain";

export const noticeIdsBodySchema = z.object({
  ids: z.array(z.number().int().positive()).max(NOTICE_MARK_READ_MAX),
});
