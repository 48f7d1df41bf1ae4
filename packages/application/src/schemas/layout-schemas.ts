import {
  CUSTOM_LAYOUTS_MAX,
  FAVORITES_MAX,
  LAYOUT_ELEMENTS_MAX,
  LAYOUT_NAME_MAX,
  LAYOUT_SLOTS_MAX,
  type LayoutPrefs,
  type LayoutTemplate,
} from "@quilmora/domain";
import { z } from "zod";
import { backgroundSchema } from "./album-schema";
import { elementSchema } from "./element-schema";
import { intIn, num, text, textOf } from "./schema-values";

/** A user layout. A template's `grid` and `textLang` are not part of this record and are dropped. */
export const customLayoutSchema = z.object({
  id: text(64),
  name: textOf(1, LAYOUT_NAME_MAX),
  category: text(80),
  kind: z.enum(["page", "spread"]),
  photoCount: intIn(0, LAYOUT_SLOTS_MAX),
  background: backgroundSchema,
  elements: z.array(elementSchema).max(LAYOUT_ELEMENTS_MAX),
  slotOrientation: z.array(z.enum(["portrait", "landscape", "square"])).max(LAYOUT_SLOTS_MAX),
});

export type CustomLayout = z.output<typeof customLayoutSchema>;

export const SHARED_LAYOUT_PRIVATE_MESSAGE = "Mẫu chia sẻ không được chứa ảnh của tôi hay mã QR riêng";

/** A layout that travels through the community library: personal images and private QR codes stay home. */
export const layoutTemplateSchema = customLayoutSchema.superRefine((layout, ctx) => {
  if (layout.elements.some((element) => element.type === "asset" || element.type === "qr")) {
    ctx.addIssue({ code: "custom", path: ["elements"], message: SHARED_LAYOUT_PRIVATE_MESSAGE });
  }
});

export const layoutIdSchema = text(96);
export const layoutUsageSchema = z.object({ count: z.int().min(0), last: num() });

export const layoutPrefsSchema = z.object({
  custom: z.array(customLayoutSchema).max(CUSTOM_LAYOUTS_MAX),
  favorites: z.array(layoutIdSchema).max(FAVORITES_MAX),
  usage: z.record(layoutIdSchema, layoutUsageSchema),
});

type Assignable<T extends U, U> = T;
type _CustomLayoutIsTemplate = Assignable<CustomLayout, LayoutTemplate>;
type _StoredPrefsArePrefs = Assignable<z.output<typeof layoutPrefsSchema>, LayoutPrefs>;
