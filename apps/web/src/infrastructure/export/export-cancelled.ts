/** Thrown when the user's cancel is seen in the middle of an export's work. */
export class ExportCancelled extends Error {
  override readonly name = "ExportCancelled";

  constructor() {
    super("Đã huỷ xuất file");
  }
}
