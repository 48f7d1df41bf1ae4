import type { LayoutTemplate } from "@quilmora/domain";
import { englishTwin } from "./english-twins";
import STORED from "./layouts.json";

/** The hand-made layouts: photos may repeat a slot (sharp over blurred, or cropped several times). */
export const DESIGN_LAYOUTS: readonly LayoutTemplate[] = Object.freeze(STORED as unknown as LayoutTemplate[]);

/** Their twins with English sample text and lettering. */
export const DESIGN_LAYOUTS_EN: readonly LayoutTemplate[] = Object.freeze(DESIGN_LAYOUTS.map(englishTwin));
