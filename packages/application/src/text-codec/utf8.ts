/**
 * UTF-8 without a platform encoder, so the application layer runs anywhere. Decoding never throws: every
 * invalid sequence (a stray continuation byte, an overlong form, a surrogate, a value past U+10FFFF, a sequence
 * cut short) becomes one U+FFFD, replacing the longest valid-looking prefix as the web's decoders do.
 */

const REPLACEMENT = 0xfffd;

export function utf8Encode(text: string): Uint8Array {
  const bytes: number[] = [];
  for (const char of text) {
    let code = char.codePointAt(0) ?? REPLACEMENT;
    // A lone surrogate cannot be encoded; it goes out as U+FFFD so that decoding gives back what was sent.
    if (code >= 0xd800 && code <= 0xdfff) code = REPLACEMENT;
    if (code < 0x80) {
      bytes.push(code);
    } else if (code < 0x800) {
      bytes.push(0xc0 | (code >> 6), 0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
      bytes.push(0xe0 | (code >> 12), 0x80 | ((code >> 6) & 0x3f), 0x80 | (code & 0x3f));
    } else {
      bytes.push(0xf0 | (code >> 18), 0x80 | ((code >> 12) & 0x3f), 0x80 | ((code >> 6) & 0x3f), 0x80 | (code & 0x3f));
    }
  }
  return Uint8Array.from(bytes);
}

export function utf8Decode(bytes: Uint8Array): string {
  const codes: number[] = [];
  let i = 0;
  while (i < bytes.length) {
    const lead = bytes[i] as number;
    if (lead < 0x80) {
      codes.push(lead);
      i += 1;
      continue;
    }
    let needed: number;
    let code: number;
    // The range the first continuation byte may take excludes overlong forms, surrogates and values past U+10FFFF.
    let low = 0x80;
    let high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
      needed = 1;
      code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      needed = 2;
      code = lead & 0x0f;
      if (lead === 0xe0) low = 0xa0;
      if (lead === 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      needed = 3;
      code = lead & 0x07;
      if (lead === 0xf0) low = 0x90;
      if (lead === 0xf4) high = 0x8f;
    } else {
      codes.push(REPLACEMENT);
      i += 1;
      continue;
    }
    i += 1;
    let complete = true;
    for (let k = 0; k < needed; k += 1) {
      const next = bytes[i];
      if (next === undefined || next < low || next > high) {
        complete = false;
        break;
      }
      code = (code << 6) | (next & 0x3f);
      low = 0x80;
      high = 0xbf;
      i += 1;
    }
    // An incomplete sequence is replaced once; the byte that broke it is read again as a new lead.
    codes.push(complete ? code : REPLACEMENT);
  }
  return fromCodePoints(codes);
}

/** String.fromCodePoint takes a bounded number of arguments, so long texts are joined in chunks. */
function fromCodePoints(codes: readonly number[]): string {
  const CHUNK = 8192;
  let text = "";
  for (let start = 0; start < codes.length; start += CHUNK) {
    text += String.fromCodePoint(...codes.slice(start, start + CHUNK));
  }
  return text;
}
