/** A rectangle in viewport coordinates. */
export interface Box {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

export interface Size {
  readonly width: number;
  readonly height: number;
}

/** Space between the target and the card. */
export const CARD_GAP = 12;
/** Space the card keeps from the viewport's edges. */
export const CARD_MARGIN = 16;

const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);

/**
 * Where the guide's card goes beside its target: below, above, right or left, the first side with room for the
 * whole card; centred in the viewport when no side has room.
 */
export function placePopover(target: Box, card: Size, viewport: Size): { left: number; top: number } {
  const right = target.left + target.width;
  const bottom = target.top + target.height;
  const room = CARD_GAP + CARD_MARGIN;
  const centreX = clamp(
    target.left + target.width / 2 - card.width / 2,
    CARD_MARGIN,
    viewport.width - card.width - CARD_MARGIN,
  );
  const centreY = clamp(
    target.top + target.height / 2 - card.height / 2,
    CARD_MARGIN,
    viewport.height - card.height - CARD_MARGIN,
  );
  if (viewport.height - bottom - room >= card.height) return { left: centreX, top: bottom + CARD_GAP };
  if (target.top - room >= card.height) return { left: centreX, top: target.top - CARD_GAP - card.height };
  if (viewport.width - right - room >= card.width) return { left: right + CARD_GAP, top: centreY };
  if (target.left - room >= card.width) return { left: target.left - CARD_GAP - card.width, top: centreY };
  return { left: (viewport.width - card.width) / 2, top: (viewport.height - card.height) / 2 };
}
