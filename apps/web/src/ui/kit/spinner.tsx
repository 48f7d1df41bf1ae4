export function Spinner({ label }: { label: string }) {
  return (
    <div className="spinner-row" role="status">
      <span className="spinner" aria-hidden="true" />
      <span className="muted">{label}</span>
    </div>
  );
}

/** A full page that waits, content centred. */
export function SpinnerPage({ label }: { label: string }) {
  return (
    <main className="page-center">
      <Spinner label={label} />
    </main>
  );
}
