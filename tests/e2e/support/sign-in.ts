import type { Page } from "playwright-core";
import type { RunningService } from "./service";

/** Signs `email` in with the code the service mails, from the sign-in form `landing` shows, and waits to be back. */
export async function signIn(page: Page, service: RunningService, landing: string, email: string): Promise<void> {
  await page.goto(landing);
  await page.getByLabel("Email").fill(email);
  await page.getByRole("button", { name: "Gửi mã đăng nhập" }).click();
  // The code field appears once the service has mailed the code.
  const codeField = page.getByLabel("Mã đăng nhập");
  await codeField.waitFor();
  await codeField.fill(await service.latestCode(email));
  await page.getByRole("button", { name: "Đăng nhập", exact: true }).click();
  await page.waitForURL(landing);
}

/** Signs the account out from the settings' account group and waits for the sign-in page. */
export async function signOutInSettings(page: Page, origin: string): Promise<void> {
  await page.goto(`${origin}/cai-dat?nhom=tai-khoan`);
  await page.getByRole("dialog").getByRole("button", { name: "Đăng xuất" }).click();
  await page.waitForURL((url) => url.pathname === "/dang-nhap", { timeout: 30_000 });
}

/** When another program holds the shell's usual port, the note about it covers a corner of the page. */
export async function closeMovedPortNote(page: Page): Promise<void> {
  const movedPortNote = page.locator(".moved-port-note");
  if ((await movedPortNote.count()) > 0) await movedPortNote.getByRole("button", { name: "Đóng" }).click();
}
