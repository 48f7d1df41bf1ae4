import type { Page } from "playwright-core";

/** The typing box on the editor's stage (the inspector's text field carries the same name). */
export const stageTextBox = (page: Page) =>
  page.locator(".editor-stage").getByRole("textbox", { name: "Nội dung chữ" });

/** Types `text` as a new text on the stage with the text tool (T, a click at `at`), then leaves the typing and the tool. */
export async function typeStageText(page: Page, at: { x: number; y: number }, text: string): Promise<void> {
  const textBox = stageTextBox(page);
  await page.keyboard.press("t");
  await page.mouse.click(at.x, at.y);
  await textBox.waitFor();
  await page.keyboard.type(text);
  await page.keyboard.press("Escape");
  await textBox.waitFor({ state: "detached" });
  // The tool stays on for the next text until Esc.
  await page.keyboard.press("Escape");
}
