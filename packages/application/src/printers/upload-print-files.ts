import { AppError } from "../errors/app-error";
import type { NamedFileData } from "../ports/personal-assets";
import type { FileUploader, PrinterDirectory, UploadedLink, UploadTicketReason } from "./printer-ports";

const refusalCode = (reason: UploadTicketReason) =>
  reason === "quota" ? "QMR-704" : reason === "login_required" ? "QMR-502" : "QMR-702";

/**
 * Uploads the files one after another, each with its own ticket and one PUT. A refusal or failure raises its
 * code; the files stored before it were already handed to `onUploaded`, so the caller keeps their links.
 */
export async function uploadPrintFiles(
  files: readonly NamedFileData[],
  directory: PrinterDirectory,
  uploader: FileUploader,
  onProgress: (done: number, total: number) => void,
  cancel?: { readonly cancelled: boolean },
  onUploaded?: (link: UploadedLink) => void,
): Promise<UploadedLink[]> {
  const total = files.reduce((sum, file) => sum + file.size, 0);
  let done = 0;
  const links: UploadedLink[] = [];
  for (const file of files) {
    // No new ticket once cancelled: each counts against the day's quota.
    if (cancel?.cancelled) throw new AppError("QMR-702", file.name, { cause: new Error("cancelled") });
    const ticket = await directory.ticket({ name: file.name, size: file.size });
    if (!ticket.ok) throw new AppError(refusalCode(ticket.reason), `${file.name}: ${ticket.reason}`);
    try {
      await uploader.put(ticket.uploadUrl, file, (fraction) => onProgress(done + fraction * file.size, total), cancel);
    } catch (error) {
      throw new AppError("QMR-702", file.name, { cause: error });
    }
    done += file.size;
    onProgress(done, total);
    const link: UploadedLink = { name: file.name, url: ticket.downloadUrl, expiresAt: ticket.expiresAt };
    links.push(link);
    onUploaded?.(link);
  }
  return links;
}
