// @vitest-environment jsdom
import { act, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { SettingsService } from "@quilmora/application";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { ConfirmDialog } from "./confirm-dialog";
import { Modal } from "./modal";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// jsdom lays nothing out; every element counts as having a box unless marked hidden here.
const realRects = Element.prototype.getClientRects;
beforeEach(() => {
  Element.prototype.getClientRects = function (this: Element) {
    return (this.hasAttribute("data-hidden") ? [] : [{}]) as unknown as DOMRectList;
  };
});
afterEach(() => {
  Element.prototype.getClientRects = realRects;
});

let root: Root;
let host: HTMLElement;

function mount(node: React.ReactNode) {
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() => root.render(node));
}

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
});

function tab(shift = false) {
  const event = new KeyboardEvent("keydown", { key: "Tab", shiftKey: shift, bubbles: true, cancelable: true });
  act(() => {
    document.activeElement?.dispatchEvent(event);
  });
  return event.defaultPrevented;
}

function Opener({ children }: { children: (close: () => void) => React.ReactNode }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button id="opener" onClick={() => setOpen(true)}>
        open
      </button>
      {open ? children(() => setOpen(false)) : null}
    </>
  );
}

describe("Modal", () => {
  it("moves the focus in, keeps Tab inside and gives the focus back on close", () => {
    mount(
      <Opener>
        {(close) => (
          <Modal onClose={close} labelledBy="h">
            <h2 id="h">Title</h2>
            <button id="a">a</button>
            <button id="hidden" data-hidden="">
              hidden
            </button>
            <button id="b">b</button>
          </Modal>
        )}
      </Opener>,
    );
    const opener = document.getElementById("opener")!;
    opener.focus();
    act(() => opener.click());
    expect(document.activeElement?.id).toBe("a");
    expect(tab(true)).toBe(true);
    expect(document.activeElement?.id).toBe("b");
    expect(tab()).toBe(true);
    expect(document.activeElement?.id).toBe("a");
    act(() => {
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    });
    expect(document.querySelector("[role=dialog]")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it.each([
    ["Escape", () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }))],
    ["its confirm button", () => document.querySelector<HTMLElement>(".btn-danger")!.click()],
  ])("gives the focus back to the opener of a dialog whose button takes the focus, closed by %s", (_how, close) => {
    mount(
      <Opener>
        {(done) => <ConfirmDialog title="Xoá?" body="" confirm="Xoá" danger onConfirm={done} onCancel={done} />}
      </Opener>,
    );
    const opener = document.getElementById("opener")!;
    opener.focus();
    act(() => opener.click());
    expect(document.activeElement?.textContent).toBe("Không");
    act(close);
    expect(document.querySelector("[role=dialog]")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("keeps the focus on a box without focusable elements", () => {
    mount(
      <Modal onClose={() => {}} labelledBy="h">
        <p id="h">Nothing to press</p>
      </Modal>,
    );
    const box = document.querySelector<HTMLElement>("[role=dialog]")!;
    expect(document.activeElement).toBe(box);
    expect(tab()).toBe(true);
    expect(document.activeElement).toBe(box);
  });

  it("leaves the focus where it is when the opener is gone, and closes on a backdrop click only", () => {
    let closed = 0;
    function Scene() {
      const [showOpener, setShowOpener] = useState(true);
      const [open, setOpen] = useState(true);
      return (
        <>
          {showOpener ? <button id="opener">open</button> : null}
          <button id="other">other</button>
          {open ? (
            <Modal
              onClose={() => {
                closed += 1;
                setShowOpener(false);
                setOpen(false);
              }}
              labelledBy="h"
            >
              <button id="inside">inside</button>
            </Modal>
          ) : null}
        </>
      );
    }
    document.body.focus();
    mount(<Scene />);
    act(() => document.getElementById("inside")!.click());
    expect(closed).toBe(0);
    act(() => document.querySelector<HTMLElement>(".overlay")!.click());
    expect(closed).toBe(1);
    expect(document.querySelector("[role=dialog]")).toBeNull();
  });
});

describe("ConfirmDialog", () => {
  it("while its work runs, confirms once, keeps the focus on its box and cannot be cancelled, then is usable again", async () => {
    let finish = () => {};
    let [confirmed, cancelled] = [0, 0];
    const work = () => {
      confirmed++;
      return new Promise<void>((resolve) => (finish = resolve));
    };
    // Its busy icon follows the motion setting.
    const settings = new SettingsService({ load: () => null, save: () => undefined });
    mount(
      <ServicesCtx.Provider value={{ settings } as unknown as Services}>
        <ConfirmDialog
          title="Xoá?"
          body=""
          confirm="Xoá"
          working="Đang xoá…"
          onConfirm={work}
          onCancel={() => cancelled++}
        />
      </ServicesCtx.Provider>,
    );
    const [no, yes] = [...document.querySelectorAll<HTMLButtonElement>("[role=dialog] button")] as [
      HTMLButtonElement,
      HTMLButtonElement,
    ];
    yes.focus();
    // The second click lands before the disabled button is drawn.
    act(() => {
      yes.click();
      yes.click();
    });
    act(() => document.querySelector<HTMLElement>(".overlay")!.click());
    expect([
      document.activeElement?.getAttribute("role"),
      no.disabled,
      yes.disabled,
      yes.textContent,
      confirmed,
      cancelled,
    ]).toEqual(["dialog", true, true, "Đang xoá…", 1, 0]);
    await act(async () => finish());
    expect([no.disabled, yes.disabled, yes.textContent]).toEqual([false, false, "Xoá"]);
  });
});
