import type { WatermarkSpec } from "@quilmora/application";
import { useEffect, useRef, type ReactNode } from "react";
import { useServices } from "../app-context";
import "./brand.css";

export interface BrandPreviewStageProps {
  /** Nothing is drawn without one. */
  readonly spec: WatermarkSpec | null;
  /** Equal vertical strips, one mark each: 2 when social images are exported page by page. */
  readonly parts: 1 | 2;
  readonly children: ReactNode;
}

/**
 * Lays a transparent canvas exactly over the spread preview inside `children` and draws the studio's mark on it
 * with the exported images' own computation. It only shows the mark: the album never changes.
 */
export function BrandPreviewStage({ spec, parts, children }: BrandPreviewStageProps) {
  const { brand } = useServices();
  const box = useRef<HTMLDivElement>(null);
  const overlay = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const host = box.current;
    const canvas = overlay.current;
    if (!host || !canvas) return;
    let target: HTMLCanvasElement | null = null;
    const place = () => {
      const found = [...host.querySelectorAll("canvas")].find((candidate) => candidate !== canvas) ?? null;
      if (found !== target) {
        if (target) sizes.unobserve(target);
        target = found;
        if (target) sizes.observe(target);
      }
      if (!target) {
        canvas.hidden = true;
        return;
      }
      const outer = host.getBoundingClientRect();
      const inner = target.getBoundingClientRect();
      canvas.hidden = false;
      canvas.style.left = `${inner.left - outer.left}px`;
      canvas.style.top = `${inner.top - outer.top}px`;
      canvas.style.width = `${inner.width}px`;
      canvas.style.height = `${inner.height}px`;
      void brand.drawWatermarkPreview(canvas, spec, parts);
    };
    const sizes = new ResizeObserver(place);
    sizes.observe(host);
    // The preview's canvas is replaced when the shown spread changes.
    const changes = new MutationObserver(place);
    changes.observe(host, { childList: true, subtree: true });
    place();
    return () => {
      sizes.disconnect();
      changes.disconnect();
    };
  }, [brand, spec, parts]);

  return (
    <div ref={box} className="brand-preview-stage">
      {children}
      <canvas ref={overlay} className="brand-preview-overlay" aria-hidden="true" />
    </div>
  );
}
