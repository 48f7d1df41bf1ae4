import { describe, expect, it } from "vitest";
import { parseSmartLayoutChoice } from "./smart-layout-choice";

describe("parseSmartLayoutChoice", () => {
  it.each([
    ["nothing stored", null, [true, true, false]],
    ["only tones true", '{"tones":true}', [true, true, true]],
    ["chapters as a word", '{"chapters":"false","oneOfSimilar":false}', [true, false, false]],
    ["every switch turned", '{"chapters":false,"oneOfSimilar":false,"tones":true}', [false, false, true]],
    ["tones as a word", '{"tones":"true"}', [true, true, false]],
    ["unreadable text", "{chapters:", [true, true, false]],
    ["a value that is no record", "[false]", [true, true, false]],
    ["null", "null", [true, true, false]],
  ])("%s", (_name, text, [chapters, oneOfSimilar, tones]) => {
    expect(parseSmartLayoutChoice(text)).toEqual({ chapters, oneOfSimilar, tones });
  });
});
