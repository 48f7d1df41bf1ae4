export function App() {
  return (
    <main className="app-placeholder">
      <h1>Quilmora</h1>
      <p>Thiết kế album ảnh in.</p>
    </main>
  );
}
