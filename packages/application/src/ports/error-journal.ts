/** What went wrong during this run, for bug reports. Lines are cleaned of private text when written. */
export interface ErrorJournal {
  /** The newest lines of this run, oldest first. */
  lines(): string[];
  /** Empty, or the last lines of a failing previous run between two marker lines. */
  previousSession(): string[];
  /** Error codes met in this run, in order of first appearance. */
  codes(): string[];
}
