import type { PrintFileExport } from "@quilmora/application";
import { useServices } from "../app-context";

/** The print export into memory, for attaching print files to an order e-mail. */
export function usePrintFileExport(): PrintFileExport {
  return useServices().printFileExport;
}
