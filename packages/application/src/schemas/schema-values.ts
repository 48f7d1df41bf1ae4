import { z } from "zod";

/** Value rules shared by the album, layout and review schemas. Lengths count UTF-16 code units. */

/** Finite: NaN and infinities fail. */
export const num = (): z.ZodNumber => z.number();

export const numIn = (min: number, max: number): z.ZodNumber => z.number().min(min).max(max);

export const intIn = (min: number, max: number): z.ZodNumber => z.int().min(min).max(max);

/** Text of at most `max` characters. */
export const text = (max: number): z.ZodString => z.string().max(max);

/** Text of `min` to `max` characters. */
export const textOf = (min: number, max: number): z.ZodString => z.string().min(min).max(max);

const CSS_COLOR = /^#(?:[0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$|^rgba?\([\d.,\s%]+\)$/;

/** Hexadecimal with 3, 6 or 8 digits, or the functional rgb() and rgba() forms. */
export const color = (): z.ZodString => z.string().regex(CSS_COLOR);

/** "#RRGGBB" only: the recolouring of patterns reads just this form. */
export const hexColor = (): z.ZodString => z.string().regex(/^#[0-9A-Fa-f]{6}$/);

/** Id of built-in library content. */
export const libraryId = (): z.ZodString => z.string().regex(/^[a-z0-9_-]{1,96}$/);

/** The crop position has no range: an overhanging focus point is clamped when drawn. */
export const cropSchema = z.object({ x: num(), y: num(), zoom: numIn(1, 10) });
