/** Opaque file contents handed between use cases and adapters; in the browser, a blob with a size and type. */
export type FileData = Blob;
