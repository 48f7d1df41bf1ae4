import { parsePrinterList, type Printer } from "@quilmora/domain";
import { AppError } from "../errors/app-error";
import type { PrinterDirectory } from "./printer-ports";

/** The labs photographers may see; QMR-701 when the directory cannot be read. */
export async function loadPrinters(directory: PrinterDirectory): Promise<Printer[]> {
  let body: unknown;
  try {
    body = await directory.list();
  } catch (error) {
    throw new AppError("QMR-701", "GET /api/printers", { cause: error });
  }
  return parsePrinterList(body);
}
