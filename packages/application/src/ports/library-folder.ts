export interface LibraryFolder {
  readonly id: string;
  readonly name: string;
}

/** The folder that copies of original photos go to; only the desktop shell has one. */
export interface LibraryFolderPicker {
  pick(): Promise<LibraryFolder | null>;
  name(id: string): Promise<string | null>;
}
