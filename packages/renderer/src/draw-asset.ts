// The user's own images (logos, signatures, stamps), and the tile that stands for one missing on this machine.
import type { AssetElement } from "@quilmora/domain";
import { drawContained } from "./draw-elements";
import { enter } from "./shapes";
import type { Box, Ctx, RenderResources } from "./types";

function drawMissingTile(ctx: Ctx, w: number, h: number): void {
  ctx.fillStyle = "rgba(233,233,236,0.92)";
  ctx.fillRect(-w / 2, -h / 2, w, h);
  const s = Math.min(w, h);
  const line = Math.max(1, s / 90);
  ctx.strokeStyle = "#A0A0A8";
  ctx.lineWidth = line;
  ctx.setLineDash([Math.max(2, s / 30), Math.max(2, s / 40)]);
  ctx.strokeRect(-w / 2 + line, -h / 2 + line, w - 2 * line, h - 2 * line);
  ctx.setLineDash([]);
  const k = s * 0.22;
  if (k < 6) return;
  ctx.lineWidth = Math.max(1, k / 12);
  ctx.beginPath();
  ctx.rect(-k / 2, -0.38 * k, k, 0.76 * k);
  ctx.moveTo(-k / 2, -0.38 * k);
  ctx.lineTo(k / 2, 0.38 * k);
  ctx.stroke();
}

export function drawAsset(
  ctx: Ctx,
  el: AssetElement,
  box: Box,
  resources: RenderResources,
  placeholders: boolean,
): void {
  const image = resources.personalAsset?.(el.assetId, Math.max(box.w, box.h)) ?? null;
  if (!image && !placeholders) return;
  ctx.save();
  ctx.globalAlpha *= el.opacity;
  enter(ctx, box, el.rotation);
  if (!image) {
    drawMissingTile(ctx, box.w, box.h);
  } else {
    if (el.shadow) {
      // Set before mirroring, so that it always falls downward.
      const s = Math.min(box.w, box.h);
      ctx.shadowColor = "rgba(0,0,0,0.4)";
      ctx.shadowBlur = s * 0.06;
      ctx.shadowOffsetY = s * 0.025;
    }
    ctx.scale(el.flipX ? -1 : 1, el.flipY ? -1 : 1);
    drawContained(ctx, image, box.w, box.h);
  }
  ctx.restore();
}
