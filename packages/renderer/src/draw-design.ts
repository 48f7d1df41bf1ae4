// Monograms: real text on lines and circular arcs, frames, rules, dots and line ornaments, all defined as data
// in a design space 100 units wide.
import {
  designText,
  type DesignArcPart,
  type DesignDef,
  type DesignElement,
  type DesignTextPart,
} from "@quilmora/domain";
import { DEG } from "./shapes";
import type { Box, Ctx, RenderResources } from "./types";

function partFont(part: DesignTextPart | DesignArcPart): string {
  return `${part.italic ? "italic " : ""}${part.weight ?? 400} ${part.size}px "${part.font}", Georgia, serif`;
}

function partText(def: DesignDef, el: DesignElement, part: DesignTextPart | DesignArcPart): string {
  const text = designText(def, el.fields, part);
  return part.upper ? text.toLocaleUpperCase("vi") : text;
}

interface Glyphs {
  readonly chars: readonly string[];
  readonly widths: readonly number[];
  /** Spacing after each character, in units. */
  readonly spacing: number;
  /** Sum of advances less one spacing. */
  readonly total: number;
}

function glyphs(ctx: Ctx, text: string, part: DesignTextPart | DesignArcPart): Glyphs {
  const chars = Array.from(text);
  const widths = chars.map((ch) => ctx.measureText(ch).width);
  const spacing = (part.spacing ?? 0) * part.size;
  const total = widths.reduce((sum, w) => sum + w + spacing, 0) - spacing;
  return { chars, widths, spacing, total };
}

function drawTextPart(ctx: Ctx, part: DesignTextPart, text: string): void {
  ctx.font = partFont(part);
  ctx.textBaseline = "alphabetic";
  ctx.textAlign = "left";
  const g = glyphs(ctx, text, part);
  const align = part.align ?? "center";
  let x = align === "left" ? 0 : align === "right" ? -g.total : -g.total / 2;
  ctx.save();
  ctx.translate(part.x, part.y);
  if (part.rotate) ctx.rotate(part.rotate * DEG);
  g.chars.forEach((ch, i) => {
    ctx.fillText(ch, x, 0);
    x += g.widths[i]! + g.spacing;
  });
  ctx.restore();
}

/** Top text stands on the circle facing out; bottom text reads upright; both read left to right. */
function drawArcPart(ctx: Ctx, part: DesignArcPart, text: string): void {
  ctx.font = partFont(part);
  ctx.textBaseline = "alphabetic";
  ctx.textAlign = "center";
  const g = glyphs(ctx, text, part);
  const bottom = part.bottom === true;
  const centre = (part.angle ?? (bottom ? 180 : 0)) * DEG;
  const r = bottom ? part.r + 0.72 * part.size : part.r;
  let advanced = 0;
  g.chars.forEach((ch, i) => {
    const width = g.widths[i]!;
    const offset = (advanced + width / 2) / r;
    const th = bottom ? centre + g.total / (2 * r) - offset : centre - g.total / (2 * r) + offset;
    ctx.save();
    ctx.translate(part.cx + r * Math.sin(th), part.cy - r * Math.cos(th));
    ctx.rotate(bottom ? th - Math.PI : th);
    ctx.fillText(ch, 0, 0);
    ctx.restore();
    advanced += width + g.spacing;
  });
}

export function drawDesign(ctx: Ctx, el: DesignElement, box: Box, resources: RenderResources): void {
  const def = resources.design(el.designId);
  if (!def) return;
  const s = box.w / 100;
  ctx.save();
  ctx.globalAlpha *= el.opacity;
  ctx.translate(box.x + box.w / 2, box.y + box.h / 2);
  if (el.rotation) ctx.rotate(el.rotation * DEG);
  ctx.translate(-box.w / 2, -box.h / 2);
  ctx.scale(s, s);
  if (el.shadow) {
    // Shadows are in canvas pixels, not in the scaled units.
    ctx.shadowColor = "rgba(0,0,0,0.3)";
    ctx.shadowBlur = 1.6 * s;
    ctx.shadowOffsetY = 0.6 * s;
  }
  ctx.lineCap = "round";
  ctx.lineJoin = "round";
  for (const part of def.parts) {
    const ink = "accent" in part && part.accent ? el.accent : el.color;
    ctx.fillStyle = ink;
    ctx.strokeStyle = ink;
    switch (part.kind) {
      case "text":
      case "arc": {
        const text = partText(def, el, part);
        if (text === "") break;
        if (part.kind === "text") drawTextPart(ctx, part, text);
        else drawArcPart(ctx, part, text);
        break;
      }
      case "circle":
        ctx.lineWidth = part.width;
        ctx.beginPath();
        ctx.arc(part.cx, part.cy, part.r, ((part.from ?? 0) - 90) * DEG, ((part.to ?? 360) - 90) * DEG);
        ctx.stroke();
        break;
      case "arch": {
        const r = part.w / 2;
        ctx.lineWidth = part.width;
        ctx.beginPath();
        ctx.arc(part.x + r, part.y + r, r, Math.PI, 2 * Math.PI);
        ctx.lineTo(part.x + part.w, part.y + part.h - r);
        ctx.arc(part.x + r, part.y + part.h - r, r, 0, Math.PI);
        ctx.closePath();
        ctx.stroke();
        break;
      }
      case "rect":
        ctx.lineWidth = part.width;
        ctx.strokeRect(part.x, part.y, part.w, part.h);
        break;
      case "line":
        ctx.lineWidth = part.width;
        ctx.beginPath();
        ctx.moveTo(part.x1, part.y1);
        ctx.lineTo(part.x2, part.y2);
        ctx.stroke();
        break;
      case "dot":
        ctx.beginPath();
        ctx.arc(part.x, part.y, part.r, 0, 2 * Math.PI);
        ctx.fill();
        break;
      case "ornament": {
        const [bx, by, bw, bh] = part.box;
        const k = part.w / bw;
        ctx.save();
        ctx.translate(part.x, part.y);
        if (part.rotate) ctx.rotate(part.rotate * DEG);
        ctx.scale(part.flip ? -k : k, k);
        ctx.translate(-(bx + bw / 2), -(by + bh / 2));
        const path = new Path2D(part.d);
        if (part.fill) {
          ctx.fill(path);
        } else {
          // The stroke keeps its thickness whatever the ornament's size.
          ctx.lineWidth = (part.width ?? 0.42) / k;
          ctx.stroke(path);
        }
        ctx.restore();
        break;
      }
      default: {
        const unknown: never = part;
        void unknown;
      }
    }
  }
  ctx.restore();
}
