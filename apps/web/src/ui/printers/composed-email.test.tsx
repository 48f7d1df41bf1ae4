// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { makePrinter } from "../../../../../packages/domain/src/printers/printers.testing";
import { ComposedEmail } from "./composed-email";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  document.body.replaceChildren();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function show(writeText: (text: string) => Promise<void>) {
  vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <ComposedEmail
        mail={{ to: "a+b@xuong.vn", subject: "Đặt in", body: "Chào" }}
        printer={makePrinter({ id: "an" })}
        onBack={() => undefined}
        favorite
        onFavorite={() => undefined}
      />,
    ),
  );
  return (label: string) => [...host.querySelectorAll("button")].find((button) => button.textContent === label);
}

describe("ComposedEmail copy buttons", () => {
  it("read 'Đã chép' for 2 seconds once the clipboard took the text", async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(async () => undefined);
    const button = show(writeText);
    await act(async () => button("Chép tiêu đề")!.click());
    expect(writeText).toHaveBeenCalledWith("Đặt in");
    expect(button("Đã chép")).toBeTruthy();
    await act(async () => vi.advanceTimersByTime(1_999));
    expect(button("Đã chép")).toBeTruthy();
    await act(async () => vi.advanceTimersByTime(1));
    expect(button("Chép tiêu đề")).toBeTruthy();
  });

  it("change nothing when the clipboard refuses", async () => {
    const button = show(async () => Promise.reject(new Error("denied")));
    await act(async () => button("Chép nội dung thư")!.click());
    expect(button("Đã chép")).toBeUndefined();
    expect(button("Chép nội dung thư")).toBeTruthy();
  });
});
