/** "p_" and the first 12 bytes of the file's SHA-256 as 24 lower-case hexadecimal digits. */
export async function photoIdOfBytes(bytes: Uint8Array): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes as Uint8Array<ArrayBuffer>));
  let hex = "p_";
  for (const byte of digest.subarray(0, 12)) hex += byte.toString(16).padStart(2, "0");
  return hex;
}

/** The id of any file, exactly as import computes it, so that relinking recognises originals. */
export async function photoIdOf(blob: Blob): Promise<string> {
  return photoIdOfBytes(new Uint8Array(await blob.arrayBuffer()));
}
